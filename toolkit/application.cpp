// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QCoreApplication>

namespace talvo {

// Records the request before ending the event loop with code 0, so isTerminating() already answers
// true while the running handler finishes.
void Application::terminate()
{
    m_terminating = true;
    QCoreApplication::exit(0);
}

} // namespace talvo
