#pragma once
// The borrower's side of `ObjectLessor`.

namespace Base {

class ObjectLessor;

class IObjectLessee {
public:
    // The lessor asks the borrower to stop using the object. True when it has let
    // go and will no longer use it; false when it goes on using it.
    virtual bool releaseLeasableObject(ObjectLessor* lessor) = 0;

protected:
    ~IObjectLessee() = default;
};

}  // namespace Base
