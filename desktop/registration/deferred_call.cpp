#include "desktop/registration/deferred_call.h"

#include <utility>

#include "platform/glib/thread_handover.h"

namespace kestrona::deep_link {

void call_soon(std::function<void()> call) { glib::run_soon(std::move(call)); }

}  // namespace kestrona::deep_link
