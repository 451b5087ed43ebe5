#pragma once
// Lets a shared-pointer factory build a class whose constructor is not public,
// in one allocation with its reference count. The class befriends
// MakeSharedHelper<Class> and makes its objects only through its own factory:
//     boost::shared_ptr<Class> p = boost::make_shared<MakeSharedHelper<Class>>(args...);

#include <utility>

template <class T>
class MakeSharedHelper : public T {
public:
    template <class... Args>
    explicit MakeSharedHelper(Args&&... args) : T(std::forward<Args>(args)...) {}
};
