// Standard output as a pipe: the kernel's default 64 KiB buffer makes the
// writer and the reader take turns every few microseconds.
#pragma once

namespace tarnelo {

// When `fd` is a pipe, grows its buffer towards the system's limit
// (/proc/sys/fs/pipe-max-size). Anything else, or a refusal, leaves it as it
// was: a small pipe is slower, never wrong.
void EnlargePipe(int fd);

}  // namespace tarnelo
