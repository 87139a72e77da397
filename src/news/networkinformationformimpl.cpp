#include "news/networkinformationformimpl.h"

#include "base/buildconstants.h"
#include "net/httptransfer.h"
#include "net/webrequest.h"
#include "news/newstext.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"

#include <QBuffer>
#include <QPointer>

NetworkInformationFormImpl::NetworkInformationFormImpl(QWidget*) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("NetworkInformationFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    m_network = {new HttpTransfer(this), new QBuffer(this), m_ui.mpNetworkLabel};
    m_free = {new HttpTransfer(this), new QBuffer(this), m_ui.mpFreeLabel};
    m_freebox = {new HttpTransfer(this), new QBuffer(this), m_ui.mpFreeboxLabel};
    // Each text is a few lines; megabytes of it would freeze the window while laid out, so a
    // reply past any news text fails like a broken transfer.
    for (const News& news : {m_network, m_free, m_freebox})
        news.http->setMaxBodySize(64 * 1024);
    Frameless::setupWindow(this, QStringLiteral("infos_reseau.png"), true);
    // Keeps the text off the edges of the skin's cards.
    for (QLabel* label : {m_ui.mpNetworkLabel, m_ui.mpFreeLabel, m_ui.mpFreeboxLabel})
        label->setMargin(3);
}

void NetworkInformationFormImpl::showEvent(QShowEvent* event)
{
    if (m_firstShow) {
        m_firstShow = false;
        connect(m_network.http, &HttpTransfer::done, this, &NetworkInformationFormImpl::printNetworkData);
        connect(m_free.http, &HttpTransfer::done, this, &NetworkInformationFormImpl::printFreeData);
        connect(m_freebox.http, &HttpTransfer::done, this, &NetworkInformationFormImpl::printFreeboxData);
        request(m_network, QStringLiteral("/icoreseaufree/etatre.txt"));
        request(m_free, QStringLiteral("/icoreseaufree/nouvfree.txt"));
        request(m_freebox, QStringLiteral("/icoreseaufree/majfbx.txt"));
        m_cursor.push();
    }
    QDialog::showEvent(event);
}

void NetworkInformationFormImpl::request(News& news, const QString& path)
{
    webRequest(QStringLiteral(TAVLIN_WEB_HOST), path, news.http, news.buffer);
    ++m_pending;
}

void NetworkInformationFormImpl::printNetworkData(bool error)
{
    print(m_network, error);
}

void NetworkInformationFormImpl::printFreeData(bool error)
{
    print(m_free, error);
}

void NetworkInformationFormImpl::printFreeboxData(bool error)
{
    print(m_freebox, error);
}

void NetworkInformationFormImpl::print(News& news, bool error)
{
    if (error) {
        if (m_failed)
            return;
        m_failed = true;
        m_cursor.pop();
        // Replies keep coming while the alert is open; one of them may close the window.
        const QPointer<NetworkInformationFormImpl> self(this);
        AlertFormImpl::alert(
            this, QStringLiteral("Impossible de récupérer les informations réseau auprès du serveur."));
        if (self)
            reject();
        return;
    }
    news.label->setText(newsLabelText(news.buffer->data()));
    if (--m_pending == 0)
        m_cursor.pop();
}

#include "moc_networkinformationformimpl.cpp"
