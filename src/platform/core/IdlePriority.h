#pragma once

namespace kr {

// For a thread that works ahead of need (sounds, pictures): it runs only when a core would
// otherwise idle, so on a phone with few cores it never slows the frame it works for. Whatever it
// makes, a frame that needs it first makes it itself or waits for it, and the wait frees the core.
class IdlePriority {
public:
    // Lowers the calling thread; where the system cannot, it stays as it was.
    static void lowerThisThread();
};

} // namespace kr
