// VideoSubsystem in the browser: the page's canvas is the one display ("canvas"); the dummy
// driver is a headless run's, which draws on no canvas.

#include "render/platform/video_subsystem.h"

namespace {
VideoDriver runningDriver = VideoDriver::System;
int holds = 0;
}  // namespace

VideoSubsystem::VideoSubsystem(VideoDriver driver) {
    if (holds++ == 0) runningDriver = driver;
}

VideoSubsystem::~VideoSubsystem() { --holds; }

std::string VideoSubsystem::DriverName() const { return runningDriver == VideoDriver::Dummy ? "dummy" : "canvas"; }

bool VideoSubsystem::IsHeadless() const { return runningDriver == VideoDriver::Dummy; }

std::vector<std::string> VideoSubsystem::DisplayNames() const { return {"canvas"}; }
