// EventQueue in the browser: the page (WalkerPage) collects the keyboard's and the locked
// pointer's events, as numbers: a key as its place (the USB usage of KeyboardEvent.code, as SDL
// numbers scancodes) and what it types on the layout, then the same virtual-key table and key
// bindings as natively; the pointer's motion in counts, one per display pixel. A lost focus releases the
// keys held, as natively.

#include "render/platform/event_queue.h"

#include <emscripten.h>

#include "render/platform/cursor_moves.h"
#include "render/platform/virtual_key.h"
#include "render/web/platform/page_turn.h"

namespace {

// The page's event records: kind, then two numbers.
enum PageEventKind { kKeyDown = 1, kKeyUp = 2, kMotion = 3, kQuit = 4 };
constexpr int kRecordsAtOnce = 256;

EM_JS(int, PageTakeEvents, (int* records, int capacity),
      { return WalkerPage.takeEvents(HEAP32.subarray(records >> 2, (records >> 2) + capacity * 3), capacity); });

}  // namespace

EventQueue::EventQueue(VirtualCursor& cursor, LiveInput live) : cursor_(cursor), live_(live) {}

EventQueue::~EventQueue() = default;

void EventQueue::Inject(const InputEvent& event) { pending_.push_back(event); }

void EventQueue::Pump() {
    PageTurn::GiveWhenDue();
    int records[kRecordsAtOnce * 3];
    for (;;) {
        const int count = PageTakeEvents(records, kRecordsAtOnce);
        for (int i = 0; i < count; ++i) {
            const int kind = records[3 * i], a = records[3 * i + 1], b = records[3 * i + 2];
            const bool key = kind == kKeyDown || kind == kKeyUp;
            const int virtualKey = key ? bindings_.Deliver(VirtualKey::FromSdl(a, b)) : 0;
            if (live_ == LiveInput::QuitOnly) {
                if (kind == kKeyDown && virtualKey == VirtualKey::kEscape) quitRequested_ = true;
                if (kind != kQuit) continue;
            }
            switch (kind) {
                case kKeyDown: pending_.push_back(InputEvent::KeyDown(virtualKey)); break;
                case kKeyUp: pending_.push_back(InputEvent::KeyUp(virtualKey)); break;
                case kMotion:
                    if (a != 0 || b != 0) pending_.push_back(InputEvent::CursorBy(a, b));
                    break;
                case kQuit: quitRequested_ = true; break;
                default: break;
            }
        }
        if (count < kRecordsAtOnce) break;
    }
}

std::vector<InputEvent> EventQueue::Drain() {
    Pump();
    return ApplyCursorMoves(pending_, cursor_);
}
