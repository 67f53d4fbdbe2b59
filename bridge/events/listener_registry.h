// The event bus: shell listeners, the pages' listener table and emission to both sides.
// One per application; every operation may be called from any thread.
#pragma once

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/events/listen_target.h"
#include "bridge/events/listener_id.h"
#include "bridge/events/page_host.h"
#include "bridge/events/page_listener_table.h"
#include "bridge/events/try_lock_flag.h"

namespace kestrona::events {

// Receives the listener's own id and a copy of the payload's JSON text. Runs on the emitting
// thread while the bus's shell-listener lock is held; it may listen, unlisten and emit on the
// same bus (those calls are queued and carried out right after the current delivery).
using ShellHandler = std::function<void(ListenerId id, std::string payload_json)>;

struct EventMessage {
    std::string event;
    std::string payload_json;
};

class ListenerRegistry {
public:
    // `pages` lists the web views page deliveries go to; null means no web views at all.
    explicit ListenerRegistry(std::shared_ptr<const PageHostRegistry> pages = nullptr);

    ListenerRegistry(const ListenerRegistry&) = delete;
    ListenerRegistry& operator=(const ListenerRegistry&) = delete;

    // --- shell side -------------------------------------------------------------------------

    std::expected<ListenerId, std::string> add_listener(std::string_view event, ListenTarget target,
                                                        ShellHandler handler);
    // Like add_listener, but the handler runs at most once and the listener then removes itself.
    std::expected<ListenerId, std::string> once(std::string_view event, ListenTarget target, ShellHandler handler);
    void remove_listener(ListenerId id);

    // Every listener of the name hears it.
    std::expected<void, std::string> emit_all(std::string_view event, const nlohmann::json& payload);
    // Listeners whose target the table of ListenTarget matches with `target`, and Any.
    std::expected<void, std::string> emit_to_target(const ListenTarget& target, std::string_view event,
                                                    const nlohmann::json& payload);
    // Listeners whose target passes `predicate`, and Any.
    std::expected<void, std::string> emit_matching(std::string_view event, const nlohmann::json& payload,
                                                   TargetPredicate predicate);

    // --- page side --------------------------------------------------------------------------

    // Registers a page listener of `caller`: draws the id, hands the registration script to the
    // web view and records the entry. When the hand-over fails nothing is recorded.
    std::expected<ListenerId, std::string> listen_in_page(PageHost& caller, std::string_view event,
                                                          const ListenTarget& target, std::uint32_t handler_id);
    void unlisten_in_page(std::string_view event, ListenerId id);

    // Emission whose name was already checked (page commands check it while decoding).
    std::expected<void, std::string> emit_checked(std::string_view event, const nlohmann::json& payload,
                                                  const TargetPredicate& predicate);

    const PageListenerTable& page_listeners() const { return page_listeners_; }

private:
    struct ShellListener {
        ListenTarget target;
        ShellHandler handler;
    };
    struct AddAction {
        std::string event;
        ListenerId id;
        ListenTarget target;
        ShellHandler handler;
    };
    struct RemoveAction {
        ListenerId id;
    };
    // A queued emission keeps its predicate, so an emission that had to wait reaches the same
    // listeners it would have reached at once.
    struct EmitAction {
        EventMessage message;
        TargetPredicate predicate;
    };
    using PendingAction = std::variant<AddAction, RemoveAction, EmitAction>;

    // Carries `action` out under the shell lock, or queues it when the lock is busy.
    void apply_or_defer(PendingAction action);
    // With the shell lock held: carries one action out.
    void apply_locked(PendingAction& action);
    // With the shell lock held: carries out queued actions, oldest first, until none is left.
    void apply_pending_locked();
    // Without the lock: makes sure queued actions are carried out by someone.
    void drain_pending();

    std::shared_ptr<const PageHostRegistry> pages_;
    ListenerIdCounter ids_;

    TryLockFlag shell_lock_;  // guards shell_listeners_
    std::map<std::string, std::map<ListenerId, ShellListener>, std::less<>> shell_listeners_;

    std::mutex pending_mutex_;
    std::vector<PendingAction> pending_;

    PageListenerTable page_listeners_;
};

}  // namespace kestrona::events
