#pragma once

// What the programs that time the window and the editor share: they run on
// the offscreen platform unless told otherwise, and report the peak memory of
// the process.
#include <QtGlobal>
#include <sys/resource.h>

namespace plevo::timing {

inline void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline long PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace plevo::timing
