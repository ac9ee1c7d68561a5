#pragma once
// RecordingEventSource: an event source in front of another that writes every event it hands
// out to the recorder, in the order handed out: the key events and each place the input moved
// the virtual cursor to. The game's own cursor placements (the mouse look's SetCursorPos) go
// to the cursor directly and are not written: a replay makes them itself.

#include "render/platform/event_source.h"

class SessionRecorder;

class RecordingEventSource : public EventSource {
public:
    // Both must outlive the source.
    RecordingEventSource(EventSource& inner, SessionRecorder& recorder) : inner_(inner), recorder_(recorder) {}

    void Inject(const InputEvent& event) override { inner_.Inject(event); }
    std::vector<InputEvent> Drain() override;
    bool QuitRequested() const override { return inner_.QuitRequested(); }

private:
    EventSource& inner_;
    SessionRecorder& recorder_;
};
