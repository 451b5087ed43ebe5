/*
 * Every Controller call is passed on to a shared Impl, which keeps the cancel, pause, resume and
 * working flags under one mutex and wakes waiters on one condition variable when work ends. The
 * worker brackets its job with start_work and end_work and polls isCancel, isSetPause and
 * isSetResume. The caller sets those requests and waits for working_ to drop. A wait that starts
 * before start_work, or after end_work, returns at once because working_ is then false.
 */
#include "core/controller.h"

#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <utility>

namespace quillmark {

boost::shared_ptr<Controller> Controller::create(boost::shared_ptr<Impl> impl) {
    return boost::shared_ptr<Controller>(new Controller(std::move(impl)));
}

boost::shared_ptr<Controller::Impl> Controller::createImpl() {
    return Impl::create();
}

Controller::Controller(boost::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

void Controller::cancel() {
    impl_->cancel();
}

void Controller::cancel_and_wait() {
    impl_->cancel_and_wait();
}

void Controller::wait() {
    impl_->wait();
}

bool Controller::wait_for_usec(unsigned long long usec) {
    return impl_->wait_for(std::chrono::duration<unsigned long long, std::micro>(usec));
}

void Controller::cancel_async(boost::function<void()> done) {
    // The thread holds its own copy of the shared Impl, so the Impl stays alive even if this
    // Controller is destroyed before the wait ends.
    boost::shared_ptr<Impl> impl = impl_;
    std::thread([impl, done]() {
        impl->cancel_and_wait();
        if (done.empty())
            return;
        // Nothing above this detached thread would catch, and an escaping exception ends the process.
        try {
            done();
        } catch (const std::exception& e) {
            std::cerr << std::string("Exception in cancel callback: ") + e.what() + "\n" << std::flush;
        } catch (...) {
            std::cerr << "Exception in cancel callback: unknown exception\n" << std::flush;
        }
    }).detach();
}

void Controller::pause() {
    impl_->pause();
}

void Controller::resume() {
    impl_->resume();
}

// An absent Impl counts as not cancelled.
bool Controller::CheckCancel(boost::shared_ptr<Impl> impl) {
    return impl && impl->isCancel();
}

Controller::Impl* Controller::dbg_get_impl() {
    return impl_.get();
}

boost::shared_ptr<Controller::Impl> Controller::Impl::create() {
    return boost::shared_ptr<Impl>(new Impl());
}

Controller::Impl::~Impl() {
    std::lock_guard<std::mutex> lock(mutex_);
    working_ = false;
    work_ended_.notify_all();
}

void Controller::Impl::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancel_requested_ = true;
}

bool Controller::Impl::isCancel() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancel_requested_;
}

void Controller::Impl::pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    pause_requested_ = true;
}

void Controller::Impl::resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    resume_requested_ = true;
}

// A pause request is reported once and then cleared, so two calls after one pause() give true and
// then false; isSetResume works the same way.
bool Controller::Impl::isSetPause() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool requested = pause_requested_;
    pause_requested_ = false;
    return requested;
}

bool Controller::Impl::isSetResume() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool requested = resume_requested_;
    resume_requested_ = false;
    return requested;
}

void Controller::Impl::start_work() {
    std::lock_guard<std::mutex> lock(mutex_);
    working_ = true;
}

void Controller::Impl::end_work() {
    std::lock_guard<std::mutex> lock(mutex_);
    working_ = false;
    work_ended_.notify_all();
}

bool Controller::Impl::isStopped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !working_;
}

// Cancel is set and the wait begins under the same lock, so the worker cannot end its work between
// the two. If start_work was never called, working_ is false and this returns at once.
void Controller::Impl::cancel_and_wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    cancel_requested_ = true;
    work_ended_.wait(lock, [this] { return !working_; });
}

void Controller::Impl::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    work_ended_.wait(lock, [this] { return !working_; });
}

}  // namespace quillmark
