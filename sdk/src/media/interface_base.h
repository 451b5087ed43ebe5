#pragma once
// Bases of the media library's facades. A public class privately derives from
// interface_base and owns one implementation object derived from impl_base, to
// which each public operation forwards.

namespace quillmark {

class interface_base {
public:
    interface_base() = default;
    interface_base(const interface_base&) = delete;
    interface_base& operator=(const interface_base&) = delete;
    virtual ~interface_base() = default;
};

class impl_base {
public:
    impl_base() = default;
    impl_base(const impl_base&) = delete;
    impl_base& operator=(const impl_base&) = delete;
    virtual ~impl_base() = default;
};

}  // namespace quillmark
