#include "tvguide/tvformimpl.h"

#include "base/buildconstants.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "tvguide/channelrules.h"
#include "widgets/alertformimpl.h"
#include "widgets/busycursor.h"
#include "widgets/frameless.h"
#include "widgets/skin.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QKeyEvent>

TVFormImpl::TVFormImpl(QWidget*) : QDialog(nullptr), m_client(new PageClient(storedProxy(), Account(), this))
{
    setObjectName(QStringLiteral("TVFormImpl"));
    m_ui.setupUi(this);
    const auto clickedId = qOverload<int>(&MyButton::clicked);
    for (MyButton* digit : {m_ui.mp0Button, m_ui.mp1Button, m_ui.mp2Button, m_ui.mp3Button, m_ui.mp4Button,
                            m_ui.mp5Button, m_ui.mp6Button, m_ui.mp7Button, m_ui.mp8Button, m_ui.mp9Button})
        connect(digit, clickedId, this, &TVFormImpl::selectChannel);
    for (MyButton* step : {m_ui.mpLeftButton, m_ui.mpRightButton})
        connect(step, clickedId, this, &TVFormImpl::changeChannel);
    for (MyButton* scroll : {m_ui.mpUpButton, m_ui.mpDownButton})
        connect(scroll, clickedId, this, &TVFormImpl::scrollText);
    for (MyButton* slot : {m_ui.mp0004Button, m_ui.mp0408Button, m_ui.mp0812Button, m_ui.mp1216Button,
                           m_ui.mp1620Button, m_ui.mp2024Button})
        connect(slot, clickedId, this, &TVFormImpl::selectSchedule);
    connect(m_ui.mpOKButton, qOverload<>(&MyButton::clicked), this, &TVFormImpl::showProgram);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    Frameless::setupWindow(this, QStringLiteral("telecommande.png"), false, [this] { showProgram(); });
    shapeFromSkin();
    // The screen is read with the keyboard too, but the remote's keys stay the remote's there.
    m_ui.mpProgramEdit->installEventFilter(this);

    QPalette screen = m_ui.mpProgramEdit->palette();
    screen.setBrush(QPalette::Base, QBrush(Skin::pixmap(QStringLiteral("tv_edit_fond.png"))));
    m_ui.mpProgramEdit->setPalette(screen);
    showWaitCursorWhileBusy(m_client);
}

// The window takes the remote's outline: the picture's alpha channel, or failing that a mask
// guessed from its pixels.
void TVFormImpl::shapeFromSkin()
{
    // The mask is in device-independent pixels: the outline of the picture at scale 1.
    QPixmap skin = Skin::pixmap(QStringLiteral("telecommande.png"), 1);
    if (skin.isNull())
        return;
    setFixedSize(skin.size());
    QBitmap outline = skin.mask();
    if (outline.isNull())
        outline = QBitmap::fromImage(skin.toImage().createHeuristicMask(true));
    setMask(outline);
}

void TVFormImpl::selectChannel(int digit)
{
    const ChannelRules::Channel typed = ChannelRules::typeDigit(m_ui.mpChannelLabel->text(), digit);
    m_ui.mpChannelLabel->setText(typed.text);
    m_channel = typed.number;
}

void TVFormImpl::changeChannel(int step)
{
    const ChannelRules::Channel stepped = ChannelRules::step(m_channel, step);
    m_ui.mpChannelLabel->setText(stepped.text);
    m_channel = stepped.number;
}

void TVFormImpl::selectSchedule(int slot)
{
    const QString text = ChannelRules::slotText(slot);
    if (!text.isEmpty())
        m_ui.mpScheduleLabel->setText(text);
    m_slot = slot;
}

void TVFormImpl::scrollText(int direction)
{
    QKeyEvent press(QEvent::KeyPress, direction < 1 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    m_scrolling = true;
    QCoreApplication::sendEvent(m_ui.mpProgramEdit, &press);
    m_scrolling = false;
}

void TVFormImpl::showProgram()
{
    if (m_channel == 0 || m_slot == 0) {
        AlertFormImpl::alert(this, QStringLiteral("Vous devez choisir une chaîne et un horaire."));
        return;
    }
    // A programme is under a kilobyte; laying out megabytes of text would freeze the window for
    // minutes, so a reply past any programme fails like a broken transfer.
    RequestOptions options;
    options.maxBodySize = 64 * 1024;
    // A new choice supersedes the programme still on its way.
    delete m_program;
    // The window lives for the whole run: the proxy is the one set now, with its password as
    // far as it is known now.
    m_client->setConnection(storedProxy(), Account());
    m_program = m_client->get(Sites::tv(), ChannelRules::programPath(m_channel, m_slot), options);
    connect(m_program, &PageReply::finished, this, [this, reply = m_program.data()] {
        // The server's page about an error is no programme.
        if (reply->hasPage() && reply->succeeded())
            showReply(reply->page());
        else
            AlertFormImpl::alert(this, QStringLiteral("Impossible de récupérer le programme TV : ") +
                                           reply->errorString());
    });
}

// The keyboard is the remote: digits type the channel, the arrows are its arrows (Return, its
// OK, is the window's Return action).
bool TVFormImpl::pressRemoteKey(const QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    MyButton* const digits[] = {m_ui.mp0Button, m_ui.mp1Button, m_ui.mp2Button, m_ui.mp3Button,
                                m_ui.mp4Button, m_ui.mp5Button, m_ui.mp6Button, m_ui.mp7Button,
                                m_ui.mp8Button, m_ui.mp9Button};
    MyButton* key = nullptr;
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        key = digits[event->key() - Qt::Key_0];
    else if (event->key() == Qt::Key_Left)
        key = m_ui.mpLeftButton;
    else if (event->key() == Qt::Key_Right)
        key = m_ui.mpRightButton;
    else if (event->key() == Qt::Key_Up)
        key = m_ui.mpUpButton;
    else if (event->key() == Qt::Key_Down)
        key = m_ui.mpDownButton;
    if (!key)
        return false;
    key->click();
    return true;
}

void TVFormImpl::keyPressEvent(QKeyEvent* event)
{
    if (!pressRemoteKey(event))
        QDialog::keyPressEvent(event);
}

bool TVFormImpl::eventFilter(QObject* watched, QEvent* event)
{
    // The remote's own scrolling keys are sent to the screen: those scroll it.
    if (watched == m_ui.mpProgramEdit && event->type() == QEvent::KeyPress && !m_scrolling)
        return pressRemoteKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

void TVFormImpl::showReply(const QString& reply)
{
    // The reply is text up to its first zero byte, if it holds one.
    const qsizetype end = reply.indexOf(QChar(0));
    m_ui.mpProgramEdit->setText(end < 0 ? reply : reply.left(end));
}

#include "moc_tvformimpl.cpp"
