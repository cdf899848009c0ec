/*
 * Decides whether reduced motion is on from two sources and emits changed only when that decision
 * flips. A watcher on its own X connection reads the animation switch from the XSETTINGS manager
 * at start, and again whenever the manager's settings property changes or the selection changes
 * hands. It hands each reading to publish. A gsettings process is launched once at start, and its
 * answer is stored if it parses. publish prefers the XSETTINGS reading and falls back to the
 * gsettings one, so a late gsettings answer matters only while XSETTINGS gives none.
 */
#include "platform/motion/reduce_motion.h"

#include "platform/motion/xsettings.h"
#include "platform/screen/xcb_handles.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <string>

namespace kestrova::platform {

namespace {

constexpr std::string_view animationsSetting = "Gtk/EnableAnimations";
// On expiry the process is killed; it then finishes with a crash exit status, which the finished
// handler ignores.
constexpr int gsettingsTimeoutMilliseconds = 3000;

// only_if_exists is 0, so a missing atom is created; XCB_ATOM_NONE comes back only when the server
// gives no reply.
xcb_atom_t internAtom(xcb_connection_t* connection, const std::string& name) {
    const auto reply = ownReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

// Follows the XSETTINGS manager of the default screen on a connection of its
// own: the owner of the selection, the settings on its window, and the
// owner's coming (the MANAGER message on the root window) and going (its
// window destroyed).
class ReduceMotion::XSettingsWatcher {
public:
    // `read` gets the switch (none without a manager or the setting) at
    // start and after every change.
    explicit XSettingsWatcher(std::function<void(std::optional<bool>)> read) : read_(std::move(read)) {
        // xcb_connect fills in the screen named by the display string; that screen picks the root
        // and builds the selection name below.
        int screenNumber = 0;
        connection_.reset(xcb_connect(nullptr, &screenNumber));
        // Without a connection the watcher stays inert: no notifier is made and read_ is not
        // called, so the XSETTINGS source stays empty.
        if (!connection_ || xcb_connection_has_error(connection_.get())) {
            connection_.reset();
            return;
        }
        xcb_connection_t* c = connection_.get();
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Walks the root list to the display's screen; too few screens leave rem at 0.
        for (int i = 0; i < screenNumber && roots.rem; ++i) xcb_screen_next(&roots);
        if (!roots.rem) {
            connection_.reset();
            return;
        }
        const xcb_window_t root = roots.data->root;
        // For example, screen 0 gives "_XSETTINGS_S0".
        selection_ = internAtom(c, "_XSETTINGS_S" + std::to_string(screenNumber));
        settings_ = internAtom(c, "_XSETTINGS_SETTINGS");
        manager_ = internAtom(c, "MANAGER");
        // With structure events selected on the root, the manager's MANAGER client message, which
        // is sent to the root, reaches this connection.
        const uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootEvents);
        // The notifier wakes handleEvents whenever the connection's socket becomes readable.
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { handleEvents(); });
        // followOwner makes the first reading, so read_ hears a value during construction;
        // handleEvents then drains whatever that work already queued.
        followOwner();
        handleEvents();
    }

private:
    // Asks who owns the selection now, subscribes to that window's property and destroy events,
    // and reads the settings afresh; with no owner, read_ gets none.
    void followOwner() {
        xcb_connection_t* c = connection_.get();
        const auto reply = ownReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr));
        owner_ = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        if (owner_ != XCB_WINDOW_NONE) {
            const uint32_t ownerEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, owner_, XCB_CW_EVENT_MASK, &ownerEvents);
        }
        readSettings();
    }

    void readSettings() {
        std::optional<bool> animations;
        if (owner_ != XCB_WINDOW_NONE) {
            xcb_connection_t* c = connection_.get();
            // A window that is gone by now answers with an error, and its
            // DestroyNotify follows.
            const auto reply = ownReply(xcb_get_property_reply(
                c, xcb_get_property(c, 0, owner_, settings_, settings_, 0, UINT32_MAX / 4), nullptr));
            // The property type asked for is the settings atom itself, with a length of UINT32_MAX
            // / 4 four-byte units, the most whose byte count fits in 32 bits. Only 8-bit data is
            // parsed; any other reply counts as no setting.
            if (reply && reply->format == 8) {
                const QByteArray contents(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                          xcb_get_property_value_length(reply.get()));
                if (const std::optional<int> value = xsettingsInteger(contents, animationsSetting)) {
                    // Any non-zero integer means animations on; only 0 means off.
                    animations = *value != 0;
                }
            }
        }
        // Called after every read, changed or not; publish drops readings that do not flip the
        // result.
        read_(animations);
    }

    // Reads every event there is; a re-read after a change may bring in
    // more, which raise no notification of the socket, so it reads on until
    // none is left.
    void handleEvents() {
        xcb_connection_t* c = connection_.get();
        for (;;) {
            bool any = false;
            bool ownerChanged = false;
            bool settingsChanged = false;
            // Each event is owned by `event` and freed when the next one replaces it.
            while (auto event = ownReply(xcb_poll_for_event(c))) {
                any = true;
                // The top bit of response_type marks events sent by another client, such as the
                // MANAGER message, so it is masked off before the switch.
                switch (event->response_type & 0x7f) {
                case XCB_CLIENT_MESSAGE: {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
                    // data32[1] of a MANAGER message names the selection that was taken; messages
                    // for other screens' selections are ignored.
                    if (message->type == manager_ && message->data.data32[1] == selection_) ownerChanged = true;
                    break;
                }
                case XCB_DESTROY_NOTIFY:
                    if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == owner_) {
                        ownerChanged = true;
                    }
                    break;
                case XCB_PROPERTY_NOTIFY: {
                    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                    if (property->window == owner_ && property->atom == settings_) settingsChanged = true;
                    break;
                }
                default: break;
                }
            }
            if (!any) break;
            // Following a new owner re-reads the settings too, so it stands in for a settings
            // re-read in the same pass.
            if (ownerChanged) {
                followOwner();
            } else if (settingsChanged) {
                readSettings();
            }
        }
        // Once the connection is broken the notifier is switched off, and the last reading stays
        // in force.
        if (xcb_connection_has_error(c)) notifier_->setEnabled(false);
    }

    std::function<void(std::optional<bool>)> read_;
    XcbConnection connection_;
    std::unique_ptr<QSocketNotifier> notifier_;
    // XCB_WINDOW_NONE while no manager holds the selection.
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t settings_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
};

ReduceMotion& ReduceMotion::shared() {
    // Created on first use and never deleted, so the watcher's connection lasts for the rest of
    // the process.
    static ReduceMotion* instance = new ReduceMotion;
    return *instance;
}

ReduceMotion::ReduceMotion() {
    // The watcher's constructor already calls this lambda, so the first XSETTINGS reading is
    // published before watcher_ is assigned.
    watcher_ = std::make_unique<XSettingsWatcher>([this](std::optional<bool> animations) {
        xsettingsAnimations_ = animations;
        publish();
    });
    readGnomeSetting();
}

ReduceMotion::~ReduceMotion() = default;

bool ReduceMotion::isOn() const { return on_; }

void ReduceMotion::publish() {
    // For example, XSETTINGS off with gsettings true gives off, so reduced motion is on; with
    // neither source answering, it stays off.
    const std::optional<bool> animations = xsettingsAnimations_ ? xsettingsAnimations_ : gnomeAnimations_;
    // Only an explicit false turns it on; none counts as animations enabled.
    const bool on = animations == false;
    if (on == on_) return;
    on_ = on;
    emit changed(on);
}

// Asked of the gsettings tool without waiting for it; its answer counts only
// where no XSETTINGS manager gives the switch.
void ReduceMotion::readGnomeSetting() {
    // Parented to this object; it deletes itself after finishing or after failing to start.
    auto* process = new QProcess(this);
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        const QByteArray answer = process->readAllStandardOutput().trimmed();
        // Only an exact "true" or "false" from a clean exit counts; any other outcome leaves the
        // gsettings source empty.
        if (status == QProcess::NormalExit && exitCode == 0 && (answer == "true" || answer == "false")) {
            gnomeAnimations_ = answer == "true";
            publish();
        }
        process->deleteLater();
    });
    // Only a failed start is cleaned up here, since a process that started is deleted by the
    // finished handler.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
    });
    // The timer is bound to the process, so it is dropped if the process goes first.
    QTimer::singleShot(gsettingsTimeoutMilliseconds, process, &QProcess::kill);
    process->start(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                                                 QStringLiteral("enable-animations")});
}

}  // namespace kestrova::platform
