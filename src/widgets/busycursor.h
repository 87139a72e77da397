#pragma once

class PageClient;

// The wait cursor while `client` has a request under way. It is given back as soon as the
// client goes idle or is destroyed with its window, so a window closed while its page is loading
// cannot leave the cursor on for the rest of the run.
void showWaitCursorWhileBusy(PageClient* client);
