/*
 * Drains the inner source, records the batch in order and returns it unchanged.
 */
#include "app/recording_event_source.h"

#include "app/session_recorder.h"

std::vector<InputEvent> RecordingEventSource::Drain() {
    std::vector<InputEvent> events = inner_.Drain();
    for (const InputEvent& event : events) recorder_.Event(event);
    return events;
}
