#include "bridge/events/listener_registry.h"

#include <atomic>
#include <utility>

#include "bridge/events/event_name.h"
#include "bridge/events/listener_scripts.h"
#include "bridge/events/payload.h"

namespace kestrona::events {

ListenerRegistry::ListenerRegistry(std::shared_ptr<const PageHostRegistry> pages) : pages_(std::move(pages)) {}

std::expected<ListenerId, std::string> ListenerRegistry::add_listener(std::string_view event, ListenTarget target,
                                                                      ShellHandler handler) {
    if (auto valid = check_event_name(event); !valid) return std::unexpected(std::move(valid.error()));
    const ListenerId id = ids_.next();
    apply_or_defer(AddAction{std::string(event), id, std::move(target), std::move(handler)});
    return id;
}

std::expected<ListenerId, std::string> ListenerRegistry::once(std::string_view event, ListenTarget target,
                                                              ShellHandler handler) {
    // The flag keeps a second delivery out even when one was already queued behind the
    // delivery that removes the listener.
    auto fired = std::make_shared<std::atomic<bool>>(false);
    return add_listener(event, std::move(target),
                        [this, fired, handler = std::move(handler)](ListenerId id, std::string payload_json) {
                            if (fired->exchange(true)) return;
                            remove_listener(id);
                            handler(id, std::move(payload_json));
                        });
}

void ListenerRegistry::remove_listener(ListenerId id) { apply_or_defer(RemoveAction{id}); }

std::expected<void, std::string> ListenerRegistry::emit_all(std::string_view event, const nlohmann::json& payload) {
    return emit_matching(event, payload, {});
}

std::expected<void, std::string> ListenerRegistry::emit_to_target(const ListenTarget& target, std::string_view event,
                                                                  const nlohmann::json& payload) {
    return emit_matching(event, payload, predicate_for(target));
}

std::expected<void, std::string> ListenerRegistry::emit_matching(std::string_view event, const nlohmann::json& payload,
                                                                 TargetPredicate predicate) {
    if (auto valid = check_event_name(event); !valid) return std::unexpected(std::move(valid.error()));
    return emit_checked(event, payload, predicate);
}

std::expected<void, std::string> ListenerRegistry::emit_checked(std::string_view event, const nlohmann::json& payload,
                                                                const TargetPredicate& predicate) {
    auto payload_json = serialise_payload(payload);
    if (!payload_json) return std::unexpected(std::move(payload_json.error()));

    // Pages first, one script per web view that listens for the name. A web view whose label is
    // still in the table but which is gone has nobody left to tell.
    if (pages_) {
        auto delivered = page_listeners_.deliver(
            event, predicate,
            [&](std::string_view webview_label, const std::vector<ListenerId>& ids) -> std::expected<void, std::string> {
                const std::shared_ptr<PageHost> host = pages_->find_page_host(webview_label);
                if (!host) return {};
                return host->evaluate_script(delivery_script(event, *payload_json, ids));
            });
        if (!delivered) return delivered;
    }

    apply_or_defer(EmitAction{{std::string(event), std::move(*payload_json)}, predicate});
    return {};
}

std::expected<ListenerId, std::string> ListenerRegistry::listen_in_page(PageHost& caller, std::string_view event,
                                                                        const ListenTarget& target,
                                                                        std::uint32_t handler_id) {
    const ListenerId id = ids_.next();
    if (auto handed = caller.evaluate_script(registration_script(event, id, target, handler_id)); !handed) {
        return std::unexpected(std::move(handed.error()));
    }
    page_listeners_.add(caller.webview_label(), event, target, id);
    return id;
}

void ListenerRegistry::unlisten_in_page(std::string_view event, ListenerId id) { page_listeners_.remove(event, id); }

// --- shell listeners under the try-only lock ------------------------------------------------
//
// Every change of the shell listeners and every shell delivery goes through apply_or_defer.
// Whoever holds the lock first carries out the actions queued before it (so actions take effect
// in the order they were issued, whichever thread issued them), then its own, then whatever the
// handlers queued meanwhile. A handler's own listen, unlisten and emit therefore never wait: they
// queue and run right after the delivery that called the handler.

void ListenerRegistry::apply_or_defer(PendingAction action) {
    {
        TryLockGuard guard(shell_lock_);
        if (guard.owns_lock()) {
            apply_pending_locked();
            apply_locked(action);
            apply_pending_locked();
        } else {
            const std::lock_guard lock(pending_mutex_);
            pending_.push_back(std::move(action));
        }
    }
    drain_pending();
}

void ListenerRegistry::apply_locked(PendingAction& action) {
    if (auto* add = std::get_if<AddAction>(&action)) {
        shell_listeners_[add->event].insert_or_assign(add->id,
                                                      ShellListener{std::move(add->target), std::move(add->handler)});
    } else if (const auto* remove = std::get_if<RemoveAction>(&action)) {
        for (auto listeners = shell_listeners_.begin(); listeners != shell_listeners_.end(); ++listeners) {
            if (listeners->second.erase(remove->id) == 0) continue;
            if (listeners->second.empty()) shell_listeners_.erase(listeners);
            return;
        }
    } else if (const auto* emit = std::get_if<EmitAction>(&action)) {
        // Handlers cannot change the map while the lock is held (their changes are queued), so
        // iterating it across the calls is safe.
        const auto listeners = shell_listeners_.find(emit->message.event);
        if (listeners == shell_listeners_.end()) return;
        for (const auto& [id, listener] : listeners->second) {
            if (listener_hears(listener.target, emit->predicate)) listener.handler(id, emit->message.payload_json);
        }
    }
}

void ListenerRegistry::apply_pending_locked() {
    for (;;) {
        std::vector<PendingAction> actions;
        {
            const std::lock_guard lock(pending_mutex_);
            actions.swap(pending_);
        }
        if (actions.empty()) return;
        for (auto& action : actions) apply_locked(action);
    }
}

void ListenerRegistry::drain_pending() {
    // An action queued by a thread that found the lock busy is visible to the holder once the
    // holder releases, so the holder's check here never misses it; when the lock is busy again,
    // the new holder takes over the same duty.
    for (;;) {
        {
            const std::lock_guard lock(pending_mutex_);
            if (pending_.empty()) return;
        }
        TryLockGuard guard(shell_lock_);
        if (!guard.owns_lock()) return;
        apply_pending_locked();
    }
}

}  // namespace kestrona::events
