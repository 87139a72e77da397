#include "app/traymenu.h"

#include "app/mainformimpl.h"
#include "mail/mailaccounts.h"

#include <QApplication>
#include <QMenu>

namespace {

// The seven leading blanks of every item leave room for the artwork at the menu's left edge.
QString itemText(const char* text)
{
    return QStringLiteral("       ") + QString::fromUtf8(text);
}

// Mailboxes come and go while the program runs: the entries follow the store, and each one
// names its mailbox rather than a position that another may take.
void fillMailMenu(QMenu* mailMenu, MainFormImpl* mainWindow)
{
    mailMenu->clear();
    const QStringList logins = MailAccounts::logins();
    if (logins.isEmpty()) {
        QObject::connect(mailMenu->addAction(QStringLiteral("Aucun e-mail configuré")), &QAction::triggered,
                         mainWindow, &MainFormImpl::addEmail);
        return;
    }
    for (const QString& login : logins) {
        QAction* action = mailMenu->addAction(login);
        action->setData(login);
        QObject::connect(action, &QAction::triggered, mainWindow,
                         [mainWindow, login] { mainWindow->openMailBoxByLogin(login); });
    }
}

// The entry under the pointer or the keyboard: white on the artwork's deep blue (a contrast of
// about 7:1), where the style alone would draw its light text on the menus' light picture. The
// entries keep the places the style gave them: 22 pixels high, text `left` pixels in.
QString entries(int left)
{
    return QStringLiteral(
               " QMenu::item { color: #16243d; background: transparent; padding: 4px 16px 4px %1px; }"
               " QMenu::item:selected { color: #ffffff; background-color: #1a4fa8; }"
               " QMenu::item:disabled { color: #7a869a; }")
        .arg(left);
}

} // namespace

void buildTrayMenus(QMenu* trayMenu, QMenu* mailMenu, MainFormImpl* mainWindow)
{
    fillMailMenu(mailMenu, mainWindow);
    // Refilled before the tray menu shows too, so that a panel drawing both at once is up to date.
    for (QMenu* menu : {trayMenu, mailMenu})
        QObject::connect(menu, &QMenu::aboutToShow, mailMenu,
                         [mailMenu, mainWindow] { fillMailMenu(mailMenu, mainWindow); });
    mailMenu->setStyleSheet(QStringLiteral("QMenu { background-image: url(:/skin/sous_menu_systray.png);"
                                           " background-repeat: repeat-y; }") +
                            entries(7));
    // The picture keeps its logo at the bottom; a menu taller than it continues its band and
    // its light area above.
    trayMenu->setStyleSheet(
        QStringLiteral(
            "QMenu { background-image: url(:/skin/menu_systray.png); background-repeat: no-repeat;"
            " background-position: bottom left; background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0,"
            " stop: 0 #4d6691, stop: 0.006 #15408e, stop: 0.152 #2c78de, stop: 0.153 #0f2c63, stop: 0.158 "
            "#0f2c63,"
            " stop: 0.159 #f6f8fc, stop: 0.994 #f6f8fc, stop: 1 #4d6691); }") +
        entries(17));
    // The artwork is drawn for menus exactly this wide.
    mailMenu->setFixedWidth(183);
    trayMenu->setFixedWidth(183);

    using Slot = void (MainFormImpl::*)();
    const struct
    {
        const char* text;
        Slot slot;
    } items[] = {
        {"Factures", &MainFormImpl::showInvoices},
        {"E-mails", nullptr},
        {"Débit", &MainFormImpl::showRate},
        {"Ligne", &MainFormImpl::showLineFeatures},
        {"Historique", &MainFormImpl::showHistory},
        {"Contrôle", &MainFormImpl::showParentalControl},
        {"Télévision", &MainFormImpl::showTV},
        {"Téléphonie", &MainFormImpl::showTel},
        {"Infos réseau", &MainFormImpl::showNetworkInformation},
    };
    for (const auto& item : items) {
        if (!item.slot) {
            mailMenu->setTitle(itemText(item.text));
            trayMenu->addMenu(mailMenu);
            continue;
        }
        QObject::connect(trayMenu->addAction(itemText(item.text)), &QAction::triggered, mainWindow,
                         item.slot);
    }
    QObject::connect(trayMenu->addAction(itemText("&Quitter")), &QAction::triggered, qApp,
                     &QApplication::quit);
}
