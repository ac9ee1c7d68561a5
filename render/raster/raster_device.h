#pragma once
// RasterDevice: which of the two devices a render pipeline draws with. Both give the same image
// bit for bit: the reference device on the calling thread, the threaded one on every core.

enum class RasterDevice { Reference, Threaded };
