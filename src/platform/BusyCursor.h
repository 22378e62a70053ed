#pragma once

namespace plevo::platform {

// The busy cursor for as long as the object lives; nested ones stack, and the
// cursor before the first comes back when the last ends, also on an exception.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace plevo::platform
