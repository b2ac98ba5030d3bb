// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace talvo {

// The one way out of the program: every ending (a closed window, Escape, Exit, a missing level
// file) makes this request.
class ExitRequest
{
public:
    // Asks the message loop to stop and returns at once: the running handler finishes, then the
    // loop ends without handling anything more. Unlike QCoreApplication::quit(), it sends no close
    // events to the windows, so no close handler runs on the way out. Cannot be withdrawn.
    void request();
    bool isRequested() const { return m_requested; }

private:
    bool m_requested = false;
};

} // namespace talvo
