// SPDX-License-Identifier: GPL-3.0-or-later
#include "exitrequest.h"

#include <QCoreApplication>

namespace talvo {

// Sets the flag before ending the event loop with code 0, so isRequested() already answers true
// while the running handler finishes.
void ExitRequest::request()
{
    m_requested = true;
    QCoreApplication::exit(0);
}

} // namespace talvo
