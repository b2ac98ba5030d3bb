// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvo {

// The program's title and its terminate request.
class Application
{
public:
    static inline const QString kTitle = QStringLiteral("Talvo");

    // Asks the message loop to stop and returns at once: the running handler finishes, then the
    // loop ends without handling anything more. Unlike QCoreApplication::quit(), it sends no close
    // events to the windows, so no close handler runs on the way out. Cannot be withdrawn.
    void terminate();
    bool isTerminating() const { return m_terminating; }

private:
    bool m_terminating = false;
};

} // namespace talvo
