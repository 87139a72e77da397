#include "widgets/alertformimpl.h"

#include "widgets/frameless.h"
#include "widgets/modal.h"
#include "widgets/skin.h"

AlertFormImpl::AlertFormImpl(QWidget* parent, const QString& text) : QDialog(parent)
{
    setObjectName(QStringLiteral("AlertFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpOkButton, qOverload<>(&MyButton::clicked), this, &QDialog::accept);
    setModal(true);
    Frameless::setup(this, false);
    Frameless::makeDraggable(this, [this] { accept(); });
    Frameless::setBackground(this, Skin::pixmap(QStringLiteral("alerte_fond.png")));
    QPalette pal = m_ui.mpMsgLabel->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_ui.mpMsgLabel->setPalette(pal);
    m_ui.mpMsgLabel->setTextFormat(Qt::AutoText);
    m_ui.mpMsgLabel->setText(text);
}

void AlertFormImpl::alert(QWidget* parent, const QString& text)
{
    AlertFormImpl dialog(parent, text);
    Modal::exec(&dialog);
}

QString AlertFormImpl::text() const
{
    return m_ui.mpMsgLabel->text();
}

#include "moc_alertformimpl.cpp"
