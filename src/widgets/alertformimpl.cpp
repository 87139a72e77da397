#include "widgets/alertformimpl.h"

#include "widgets/frameless.h"
#include "widgets/modal.h"
#include "widgets/skin.h"

AlertFormImpl::AlertFormImpl(QWidget* parent, const QString& text) : AlertForm(parent)
{
    setModal(true);
    Frameless::setup(this, false);
    Frameless::makeDraggable(this, [this] { accept(); });
    Frameless::setBackground(this, Skin::pixmap(QStringLiteral("alerte_fond.png")));
    QPalette pal = mpMsgLabel->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    mpMsgLabel->setPalette(pal);
    mpMsgLabel->setTextFormat(Qt::AutoText);
    mpMsgLabel->setText(text);
    mpOkButton->setPixmap(QStringLiteral("alerte_ok.png"));
}

void AlertFormImpl::alert(QWidget* parent, const QString& text)
{
    AlertFormImpl dialog(parent, text);
    Modal::exec(&dialog);
}

QString AlertFormImpl::text() const
{
    return mpMsgLabel->text();
}

#include "moc_alertformimpl.cpp"
