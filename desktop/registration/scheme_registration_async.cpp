/*
 * Chains registrations through callbacks so that the calling thread does not wait for the desktop
 * programs. Each step writes one scheme's entry on the calling thread and starts its programs, and
 * their completion callback moves on to the next index. The schemes of a chain therefore never
 * overlap. A shared, immutable plan copied from the state travels from callback to callback and
 * keeps the names alive between main loop turns.
 */
#include "desktop/registration/scheme_registration_async.h"

#include "desktop/registration/deferred_call.h"
#include "desktop/registration/desktop_programs.h"
#include "desktop/registration/handler_file.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrona::deep_link {
namespace {

// What a background registration needs from the state, copied so that nothing refers back to it.
struct RegistrationPlan {
    std::optional<std::string> entry_name;
    std::vector<std::string> schemes;
};

void register_one(const std::optional<std::string>& entry_name, std::string_view scheme, RegistrationDone on_done) {
    auto handler = write_handler_file(entry_name, scheme);
    if (!handler) {
        // A failed write is known at once but still posted, so that callers get their result on a
        // later turn in this case too.
        if (on_done) call_soon([done = std::move(on_done), error = handler.error()] { done(std::unexpected(error)); });
        return;
    }
    run_programs_in_order_async(registration_programs(*handler), [done = std::move(on_done)](RegistrationResult result) {
        if (done) done(std::move(result));
    });
}

void register_from(std::shared_ptr<const RegistrationPlan> plan, std::size_t index, RegistrationDone on_done) {
    // With two schemes, indexes 0 and 1 register and index 2 reports success; an empty list
    // reports success at index 0.
    if (index == plan->schemes.size()) {
        if (on_done) call_soon([done = std::move(on_done)] { done({}); });
        return;
    }
    const auto& scheme = plan->schemes[index];
    // The callback gets its own copy of the pointer, while the local one keeps the entry name and
    // scheme, both passed by reference, alive during the call.
    register_one(plan->entry_name, scheme, [plan, index, done = std::move(on_done)](RegistrationResult result) mutable {
        if (!result) {
            if (done) done(std::move(result));
            return;
        }
        register_from(std::move(plan), index + 1, std::move(done));
    });
}

RegistrationPlan plan_for(const DeepLinkState& state) {
    RegistrationPlan plan{state.entry_name(), {}};
    if (state.settings()) plan.schemes = state.settings()->desktop_schemes;
    return plan;
}

}  // namespace

void register_scheme_async(const DeepLinkState& state, std::string_view scheme, RegistrationDone on_done) {
    register_one(state.entry_name(), scheme, std::move(on_done));
}

void register_all_schemes_async(const DeepLinkState& state, RegistrationDone on_done) {
    register_from(std::make_shared<const RegistrationPlan>(plan_for(state)), 0, std::move(on_done));
}

void register_startup_schemes_async(const DeepLinkState& state, std::function<void()> on_finished) {
    auto plan = std::make_shared<const RegistrationPlan>(plan_for(state));
    register_one(plan->entry_name, shell_scheme,
                 [plan, finished = std::move(on_finished)](RegistrationResult) mutable {
                     // The first result is ignored, so a failure there does not hold back the
                     // settings' schemes. If they list the shell's scheme too, it is registered
                     // again.
                     register_from(std::move(plan), 0, [finished = std::move(finished)](RegistrationResult) {
                         if (finished) finished();
                     });
                 });
}

}  // namespace kestrona::deep_link
