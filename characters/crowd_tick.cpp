#include "characters/crowd_tick.h"

#include <algorithm>

#include "render/d3drmm.h"
#include "render/raster/thread_pool.h"
#include "render/scene/frame.h"
#include "render/scene/prefetch.h"
#include "spatial/functions.h"

namespace {
constexpr std::size_t kBodiesPerTask = 64;  // small enough to share a crowd's uneven work out

// Asks early for what the tick of body next reads first, its torso frame, and for the body after
// it, whose torso is asked for in turn a tick later: a crowd's bodies and frames lie apart in
// memory, and the serial tick would wait for each. It changes nothing.
void PrefetchAhead(const std::vector<std::unique_ptr<NpcBody>>& bodies, std::size_t next) {
    if (next + 1 < bodies.size()) Prefetch(*bodies[next + 1]);
    if (next < bodies.size()) Prefetch(*bodies[next]->GetTorsFrame());
}
}  // namespace

CrowdTick::CrowdTick(int threads) : threads_(std::max(1, threads)) {}

CrowdTick::~CrowdTick() = default;

void CrowdTick::Run(const std::vector<std::unique_ptr<NpcBody>>& bodies) {
    const std::size_t count = bodies.size();
    if (threads_ <= 1 || count < kGuessedFrom) {
        for (std::size_t i = 0; i < count; ++i) {
            PrefetchAhead(bodies, i + 1);
            bodies[i]->Turn();
        }
        return;
    }
    if (!pool_) pool_ = std::make_unique<ThreadPool>(threads_);
    const FramePtr& scene = D3dRMm::SceneFrame();
    scene->PrepareSharedPicks();
    const std::uint64_t groundStamp = Functions::GroundStamp();
    if (guesses_.size() < count) guesses_.resize(count);
    const int tasks = static_cast<int>((count + kBodiesPerTask - 1) / kBodiesPerTask);
    pool_->Run(tasks, [&](int task) {
        const Frame::SharedPicks shared;
        const std::size_t first = std::size_t(task) * kBodiesPerTask;
        const std::size_t last = std::min(count, first + kBodiesPerTask);
        for (std::size_t i = first; i < last; ++i) bodies[i]->MakeGuess(guesses_[i], groundStamp);
    });
    // From here on every change below the scene is noted, so that a guess can tell whether a
    // move since may have crossed its ray.
    scene->BeginChangeJournal();
    struct EndJournal {
        const FramePtr& scene;
        ~EndJournal() { scene->EndChangeJournal(); }
    } end{scene};
    for (std::size_t i = 0; i < count; ++i) bodies[i]->Turn(&guesses_[i]);
    for (std::size_t i = 0; i < count; ++i) guesses_[i].answer.blocker.reset();  // no torso is kept alive by a guess
}
