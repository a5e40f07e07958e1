// A completion hook called as the last thing its owner does. The call may destroy the owner,
// and the hook with it: so the hook is taken out of the owner first, and the arguments are
// copies made before the call. The owner is left with no hook, so a second ending reports
// nothing.
#pragma once

#include <utility>

template <typename Hook, typename... Args> void CallLast(Hook& hook, Args... args) {
    Hook call = std::move(hook);
    hook = nullptr;
    if (call)
        call(std::move(args)...);
}
