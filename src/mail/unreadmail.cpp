#include "mail/unreadmail.h"

#include <algorithm>

QList<QPair<QString, int>> UnreadMail::unread() const
{
    QList<QPair<QString, int>> out;
    for (const Mailbox& mailbox : m_mailboxes) {
        if (mailbox.unread > 0)
            out.append({mailbox.login, mailbox.unread});
    }
    return out;
}

QStringList UnreadMail::failures() const
{
    QStringList out;
    for (const Mailbox& mailbox : m_mailboxes) {
        if (!mailbox.failure.isEmpty())
            out << mailbox.login + QStringLiteral(" : ") + mailbox.failure;
    }
    // Only the mailboxes of the picture: a watch of an account removed since says nothing.
    for (const Mailbox& mailbox : m_mailboxes) {
        if (mailbox.failure.isEmpty() && m_reconnecting.contains(mailbox.login))
            out << mailbox.login + QStringLiteral(" : reconnexion…");
    }
    return out;
}

QString UnreadMail::failureOf(const QString& login) const
{
    for (const Mailbox& mailbox : m_mailboxes) {
        if (mailbox.login == login)
            return mailbox.failure;
    }
    return QString();
}

QHash<QString, QStringList> UnreadMail::newMail() const
{
    QHash<QString, QStringList> out;
    for (const Mailbox& mailbox : m_mailboxes) {
        if (mailbox.unread > 0 && !mailbox.newMail.isEmpty())
            out.insert(mailbox.login, mailbox.newMail);
    }
    return out;
}

void UnreadMail::record(const QString& login, int unread, const QString& failure, const QStringList& newMail)
{
    const bool counted = failure.isEmpty();
    m_pass.append({login, counted ? unread : 0, failure, QDateTime::currentDateTime(),
                   counted ? newMail : QStringList()});
}

// A pass replaces the whole picture: a mailbox removed since is no longer shown.
void UnreadMail::finishPass()
{
    m_mailboxes = std::exchange(m_pass, {});
    m_passed = true;
    emit passFinished(unread());
    emit changed();
}

void UnreadMail::update(const QString& login, int unread, const QStringList& newMail)
{
    auto it = std::find_if(m_mailboxes.begin(), m_mailboxes.end(),
                           [&login](const Mailbox& mailbox) { return mailbox.login == login; });
    const int before = it == m_mailboxes.end() ? 0 : it->unread;
    if (it == m_mailboxes.end())
        it = m_mailboxes.insert(m_mailboxes.end(), {login, 0, QString(), QDateTime(), {}});
    it->unread = unread;
    it->failure.clear();
    // Counted by a watch: up, whichever session said it was down (one dropped since says nothing).
    m_reconnecting.remove(login);
    it->checked = QDateTime::currentDateTime();
    it->newMail = newMail;
    // Before a pass ended only some mailboxes are known: announcing them would show a part of
    // the picture, which the pass under way shows whole.
    if (m_passed && unread > before)
        emit passFinished(this->unread());
    emit changed();
}

void UnreadMail::setReconnecting(const QString& login, bool down)
{
    if (m_reconnecting.contains(login) == down)
        return;
    if (down)
        m_reconnecting.insert(login);
    else
        m_reconnecting.remove(login);
    emit changed();
}

void UnreadMail::clear()
{
    m_reconnecting.clear();
    m_pass.clear();
    m_mailboxes.clear();
    m_passed = false;
    emit changed();
}

#include "moc_unreadmail.cpp"
