#pragma once

class QListWidget;

// Return or Enter on the list's current item acts as a double click on it.
void openItemsOnReturn(QListWidget* list);
