#include "core/signal_stack.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace quillmark {

namespace {

class AlternateStack {
public:
    ~AlternateStack() {
        if (!memory_)
            return;
        // Off before the memory goes: a signal in the thread's last moments
        // must not land in freed memory.
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }

    void install() {
        const std::size_t size = std::max<std::size_t>(SIGSTKSZ, 64 * 1024);
        memory_.reset(new char[size]);
        stack_t stack = {};
        stack.ss_sp = memory_.get();
        stack.ss_size = size;
        if (sigaltstack(&stack, nullptr) != 0)
            memory_.reset();
    }

private:
    std::unique_ptr<char[]> memory_;
};

thread_local AlternateStack ownStack;

}  // namespace

void ensure_alternate_signal_stack() {
    stack_t current = {};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    ownStack.install();
}

}  // namespace quillmark
