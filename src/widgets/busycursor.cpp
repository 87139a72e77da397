#include "widgets/busycursor.h"

#include "net/pageclient.h"
#include "widgets/waitcursor.h"

namespace {

// A child of the client, so the cursor goes with it.
class BusyCursor : public QObject
{
public:
    explicit BusyCursor(PageClient* client) : QObject(client)
    {
        if (client->isBusy())
            m_cursor.push();
        connect(client, &PageClient::busyChanged, this, [this](bool busy) {
            if (busy)
                m_cursor.push();
            else
                m_cursor.pop();
        });
    }

private:
    WaitCursor m_cursor;
};

} // namespace

void showWaitCursorWhileBusy(PageClient* client)
{
    new BusyCursor(client);
}
