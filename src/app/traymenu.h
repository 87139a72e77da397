#pragma once

class MainFormImpl;
class QMenu;

// Fills the tray menu and its mail submenu. The submenu lists the mailboxes as stored each time
// it opens, each entry opening its own mailbox by login.
void buildTrayMenus(QMenu* trayMenu, QMenu* mailMenu, MainFormImpl* mainWindow);
