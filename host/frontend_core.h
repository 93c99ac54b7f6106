// What every frontend does alike, once: the input queue (the key script with
// its waits, host keys with the shift byte of their moment, a paste with its
// limit), the tape (each key's lines written as soon as the program has
// taken the key and asks for the next), the snapshot taken once when the
// script is used up, ESC after the script for a run that ends there, the
// changed area of the screen, the beeper's changes and the deadline up to
// which time may pass. A frontend brings events in, presents the changed
// area, sleeps until the deadline (or moves virtual time there) and plays
// the sound.
//
// At each poll of the program (pc98::Host::idle) the frontend calls poll():
// it hands over at most one key (the program drops type-ahead after each),
// and says how far time may pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/composer.h"
#include "host/frontend.h"
#include "host/key_table.h"
#include "host/state_line.h"
#include "host/tape.h"

namespace host {

inline constexpr std::uint16_t kEscKey = 0x001B;
// The longest a real-time frontend lets pass per poll of an empty key buffer
// outside the program's key wait.
inline constexpr pc98::Micros kIdleSlice = 100000;

class FrontendCore {
public:
    // The most keys one paste types; the rest of a longer text is cut.
    static constexpr std::size_t kPasteLimit = 10000;
    // How long the program may go on after the ESC that follows the script,
    // in machine time, before every wait for a key is answered with ESC.
    static constexpr pc98::Micros kExitGrace = 600LL * 1000000;
    // The machine time no wait of the script goes past, however many add
    // up: far beyond any run, and far enough from the clock's end that the
    // deadlines reckoned from it stay in range.
    static constexpr pc98::Micros kLatestTime = pc98::Micros{1} << 62;

    struct Settings {
        // The run ends when the script is used up: ESC is typed after the
        // snapshot (headless).
        bool esc_after_script = false;
        // Where the tape's lines go besides the --tape file (a panel).
        Tape::Sink tape_panel;
        // Where every key and wait is written down as it is handed to the
        // program, in key-script notation (a link that types the calculation
        // again, in the order it was typed); null: nowhere.
        std::string* record = nullptr;
    };

    FrontendCore(FrontendInputs inputs, Settings settings);
    FrontendCore(const FrontendCore&) = delete;
    FrontendCore& operator=(const FrontendCore&) = delete;

    // ---- input

    // A key script typed after what is still to be typed of the script.
    void type(const ScriptQueue& steps);
    // What became of a host key event.
    struct Taken {
        bool calculators = false;            // it typed a key or switched the lock (also when dropped)
        std::optional<std::uint16_t> queued;  // the key it queued
    };
    // A host key event through the one host-key path (host_key()): queued
    // with its shift byte, or the kana lock switched (not by an
    // auto-repeat). An auto-repeat that comes while anything is still to be
    // typed is dropped, as the calculator drops type-ahead itself; ESC while
    // a paste is typed, or the script (a wait of it too), stops the rest of
    // it and does not reach the program.
    Taken host_key(std::optional<KeyPlace> place, std::string_view typed, KeyModifiers mods, bool repeat);
    // A key typed without modifiers (a click or tap on a button).
    void press(std::uint16_t code);
    // The keys a pasted text types (host/pointer_and_clipboard.h), after the
    // keys typed on the host; at most kPasteLimit. The number of keys the
    // text holds (more than the limit: it was cut).
    std::size_t paste(std::string_view utf8);
    // Drops the rest of a paste; false when none was being typed.
    bool cancel_paste();
    // Drops the rest of the script, ending its wait; false when it was used up.
    bool stop_script();
    bool pasting() const { return !paste_.empty(); }
    // A paste cut to the limit is still being typed.
    bool paste_cut() const { return paste_cut_; }
    // Everything still to be typed dropped (the run is being ended).
    void drop_input();

    bool nothing_to_type() const;
    // Host keys or a paste wait: keys come in a row.
    bool typing_in_a_row() const { return !keys_.empty() || !paste_.empty(); }

    // ---- at each poll

    struct Poll {
        enum class Kind {
            Typed,   // a key was handed over (or ESC after the script)
            Paused,  // a wait of the script: time may pass up to `until`
            Idle,    // nothing to type now
        };
        Kind kind = Kind::Idle;
        pc98::Micros until = 0;  // Paused: the machine time the pause may jump to
    };
    Poll poll(pc98::Machine& m, pc98::Micros deadline);

    // The program asks for a key again: the key handed over last has been
    // taken, and its lines go on the tape. poll() does this first; the run
    // sequence also before it stops a run, so no key's lines are lost.
    void key_wait(const pc98::Machine& m);

    // The machine time up to which a frontend that shows the screen may
    // sleep: the key wait's next deadline or blink (host/deadlines.h), the
    // end of a wait of the script; kNoDeadline when only an event can
    // change anything.
    pc98::Micros sleep_until(const pc98::Machine& m, pc98::Micros deadline) const;

    // After the program has returned: the last key's lines, the snapshot
    // unless it was taken.
    void finish(pc98::Machine& m);

    // The program did not end within kExitGrace of the ESC after the script.
    bool stopped_stuck() const { return stopped_; }
    std::size_t keys_typed() const { return keys_typed_; }

    // ---- output

    // The rows of the picture that changed since the last call (all at the
    // first), composed into image(); `show` is called with each run of them.
    // False when none changed.
    bool present(pc98::Machine& m, const std::function<void(int first, int count)>& show);
    // The picture as present() left it (composed in full before its first call).
    const Image& image();
    // The pixels x0..x1 (x1 past the last) of row y the last present() composed
    // anew, in a row it gave; none (x1 <= x0) in the others.
    std::pair<int, int> composed_pixels(int y);
    Font& font() const { return font_; }
    // The next present() gives every row (the font has taken its whole image).
    void redraw() {
        if (composer_) composer_->invalidate();
    }

    // The beeper's changes since the last call, in time order (emptied on
    // the machine).
    const std::vector<pc98::BeepEvent>& take_sound(pc98::Machine& m);

private:
    struct HostInput {
        std::uint16_t code;
        std::uint8_t shift;
    };
    void take_snapshot(pc98::Machine& m);
    bool hand_over(pc98::Machine& m, std::uint16_t code, std::uint8_t shift);
    Poll paused(const pc98::Machine& m, pc98::Micros deadline) const;
    // The steps of poll(), each one thing: the run after the ESC that
    // follows the script (stuck or not); the script's next key or wait
    // (none once it is used up); that ESC; a key typed on the host or
    // pasted.
    Poll after_final_esc(pc98::Machine& m, pc98::Micros deadline);
    std::optional<Poll> script_step(pc98::Machine& m, pc98::Micros deadline);
    Poll final_esc(pc98::Machine& m, pc98::Micros deadline);
    Poll typed_step(pc98::Machine& m, pc98::Micros deadline);
    void end_paste() { paste_cut_ = false; }
    void note(const ScriptStep& step) {
        if (record_ != nullptr) *record_ += script_of(step);
    }

    Composer& composer();

    Font& font_;
    std::optional<Composer> composer_;  // made at the first picture: a headless run needs none
    Snapshot snapshot_;
    bool snapshot_taken_ = false;
    bool esc_after_script_;
    std::string* record_;

    ScriptQueue script_;  // the steps from next_step_ on are still to come
    ScriptQueue::Place next_step_;
    pc98::Micros wait_until_ = -1;  // the end of the script's current wait, -1: none
    std::deque<HostInput> keys_;    // typed on the host, one per poll
    std::deque<std::uint16_t> paste_;  // a paste's keys, after keys_
    bool paste_cut_ = false;
    bool kana_ = false;

    bool esc_typed_ = false;  // the ESC after the script
    pc98::Micros esc_time_ = 0;
    bool stopped_ = false;
    std::size_t keys_typed_ = 0;

    std::unique_ptr<Tape> tape_;
    std::optional<std::uint16_t> handed_;  // the key handed over, not yet on the tape
    CalculatorState before_;               // the registers when it was handed over

    std::vector<pc98::BeepEvent> sound_;
};

}  // namespace host
