#include "platform/ErrorReasons.h"

#include "data/files/ErrorReasons.h"

#include <cstring>

namespace plevo::platform {

QString ReasonText(int errnoValue)
{
    if (const char* russian = RussianReason(errnoValue))
        return QString::fromUtf8(russian);
    // The C library words the rest in the user's language and code set.
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

} // namespace plevo::platform
