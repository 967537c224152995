#pragma once

class HostSession;

// The keyboard's view hierarchy loaded, with its grid: without it there is nothing to show.
class LoadedKeyboard {
public:
    // False, with one line on stderr naming where the resources were looked for, when the
    // session's keyboard did not load.
    static bool check(const HostSession& session);
};
