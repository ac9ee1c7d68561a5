/*
 * Holds one reading of the inner clock for a whole pass and hands that same number to the recorder
 * when the pass ends.
 */
#include "app/recording_clock.h"

#include <algorithm>

#include "app/session_recorder.h"
#include "render/platform/virtual_clock.h"

RecordingClock::RecordingClock(std::shared_ptr<Clock> inner, double startTimeOfDay, SessionRecorder& recorder)
    : inner_(std::move(inner)),
      startTimeOfDay_(startTimeOfDay),
      recorder_(recorder),
      reading_(std::max<std::int64_t>(0, inner_->Milliseconds())) {}

float RecordingClock::TimeOfDay() const { return VirtualClock::TimeOfDayAt(startTimeOfDay_, reading_); }

// The finished pass's reading must be written before the inner clock moves on. The maximum keeps
// readings from going backwards: after 48, an inner 45 still gives 48.
void RecordingClock::PassEnded() {
    recorder_.PassEnded(reading_);
    inner_->PassEnded();
    reading_ = std::max(reading_, inner_->Milliseconds());
}
