#pragma once

class MainFormImpl;
class QMenu;

// Fills the tray menu and its mail submenu. The submenu lists the mailboxes stored at start;
// accounts added later appear at the next start.
void buildTrayMenus(QMenu* trayMenu, QMenu* mailMenu, MainFormImpl* mainWindow);
