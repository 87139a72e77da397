#include "news/networkinformationformimpl.h"

#include "base/buildconstants.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "news/newstext.h"
#include "widgets/alertformimpl.h"
#include "widgets/busycursor.h"
#include "widgets/frameless.h"
#include "widgets/pagefailure.h"

#include <QPointer>

NetworkInformationFormImpl::NetworkInformationFormImpl(QWidget*)
    : QDialog(nullptr), m_client(new PageClient(storedProxy(), Account(), this))
{
    setObjectName(QStringLiteral("NetworkInformationFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    showWaitCursorWhileBusy(m_client);
    Frameless::setupWindow(this, QStringLiteral("infos_reseau.png"), true);
    // Keeps the text off the edges of the skin's cards.
    for (QLabel* label : {m_ui.mpNetworkLabel, m_ui.mpFreeLabel, m_ui.mpFreeboxLabel})
        label->setMargin(3);
}

void NetworkInformationFormImpl::showEvent(QShowEvent* event)
{
    if (m_firstShow) {
        m_firstShow = false;
        request(m_ui.mpNetworkLabel, QStringLiteral("/icoreseaufree/etatre.txt"));
        request(m_ui.mpFreeLabel, QStringLiteral("/icoreseaufree/nouvfree.txt"));
        request(m_ui.mpFreeboxLabel, QStringLiteral("/icoreseaufree/majfbx.txt"));
    }
    QDialog::showEvent(event);
}

void NetworkInformationFormImpl::request(QLabel* label, const QString& path)
{
    // Each text is a few lines; megabytes of it would freeze the window while laid out, so a
    // reply past any news text fails like a broken transfer.
    RequestOptions options;
    options.maxBodySize = 64 * 1024;
    PageReply* reply = m_client->get(Sites::web(), path, options);
    connect(reply, &PageReply::finished, this, [this, reply, label] { print(*reply, label); });
    ++m_pending;
}

void NetworkInformationFormImpl::print(const PageReply& reply, QLabel* label)
{
    --m_pending;
    // The server's page about an error is no news.
    if (!reply.succeeded()) {
        // One alert is enough: the window closes after it, so the other texts are no longer
        // wanted, nor the wait cursor their requests would keep on over the alert.
        m_client->abort();
        m_pending = 0;
        // The window may be closed while the alert is open.
        const QPointer<NetworkInformationFormImpl> self(this);
        AlertFormImpl::alert(this,
                             failureText(reply, QStringLiteral("Impossible de récupérer les informations "
                                                               "réseau auprès du serveur.")));
        if (self)
            reject();
        return;
    }
    label->setText(newsLabelText(reply.body()));
}

#include "moc_networkinformationformimpl.cpp"
