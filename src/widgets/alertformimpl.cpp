/*
 * Builds the skinned, borderless modal dialog used both to tell the user something and to ask a
 * yes/no question, from the generated AlertForm layout. The constructor sets up the shared layout,
 * then by kind either turns it into a question with a second button or lets Return accept it.
 * alert and ask each build one on the stack and run it through Modal::exec; ask reads Accepted as
 * yes.
 */
#include "widgets/alertformimpl.h"

#include "widgets/frameless.h"
#include "widgets/modal.h"
#include "widgets/mybutton.h"
#include "widgets/skin.h"

AlertFormImpl::AlertFormImpl(QWidget* parent, const QString& text, Kind kind) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("AlertFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpOkButton, qOverload<>(&MyButton::clicked), this, &QDialog::accept);
    setModal(true);
    Frameless::setup(this, false);
    if (kind == Kind::Question) {
        makeQuestion();
    } else {
        // Only an alert takes Return as its answer; makeQuestion installs dragging without a
        // Return action, so Return alone cannot answer a question.
        Frameless::makeDraggable(this, [this] { accept(); });
        Frameless::setBackground(this, Skin::pixmap(QStringLiteral("alerte_fond.png")));
    }
    // White text over the skin picture.
    QPalette pal = m_ui.mpMsgLabel->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_ui.mpMsgLabel->setPalette(pal);
    // A question names what goes (an address, a browser) as it is spelt, never as markup.
    m_ui.mpMsgLabel->setTextFormat(kind == Kind::Question ? Qt::PlainText : Qt::AutoText);
    m_ui.mpMsgLabel->setText(text);
}

void AlertFormImpl::makeQuestion()
{
    setWindowTitle(QStringLiteral("Question"));
    Frameless::makeDraggable(this);
    Frameless::setBackground(this, Skin::pixmap(QStringLiteral("input_fond.png")));
    m_ui.mpOkButton->setPixmap(QStringLiteral("input_oui.png"));
    m_ui.mpOkButton->setAccessibleName(QStringLiteral("Oui"));
    // Both buttons sit at y 91 on the question's background, mpNoButton 104 pixels to the right of
    // the yes button.
    m_ui.mpOkButton->move(149, 91);
    auto* no = new MyButton(this, "mpNoButton");
    no->setGeometry(253, 91, 78, 21);
    no->setPixmap(QStringLiteral("input_non.png"));
    no->setAccessibleName(QStringLiteral("Non"));
    // Rejecting makes ask return false, as Escape does through QDialog.
    connect(no, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    // The keyboard starts on the answer that loses nothing.
    no->setFocus(Qt::OtherFocusReason);
}

void AlertFormImpl::alert(QWidget* parent, const QString& text, Qt::WindowModality modality)
{
    AlertFormImpl dialog(parent, text);
    dialog.setWindowModality(modality);
    Modal::exec(&dialog);
}

bool AlertFormImpl::ask(QWidget* parent, const QString& question, Qt::WindowModality modality)
{
    AlertFormImpl dialog(parent, question, Kind::Question);
    dialog.setWindowModality(modality);
    return Modal::exec(&dialog) == QDialog::Accepted;
}

QString AlertFormImpl::text() const
{
    return m_ui.mpMsgLabel->text();
}

#include "moc_alertformimpl.cpp"
