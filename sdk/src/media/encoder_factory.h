#pragma once
// Encoders made by name. Each encoder family (audio, video) has one registry
// that maps a registered name ("ffmpeg", "ppm") to a creator of the family's
// implementation object; encoder classes register themselves through a static
// register_encoder object in their own source file, before main runs.
//
// The two families' registries are instantiated once, inside the media
// library, so that every module of the process sees the same maps.

#include <map>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "core/media_settings.h"

namespace quillmark {
namespace media {

template <class Queue, class Impl, class Settings>
class encoder_factory {
public:
    typedef Queue queue_type;
    typedef Impl impl_type;
    typedef Settings settings_type;
    typedef boost::function<Impl*(const boost::shared_ptr<Settings>&)> creator_type;

    // The family's facade over an implementation made by a creator.
    class concrete_encoder : public Queue {
    public:
        // Takes ownership of `impl`.
        explicit concrete_encoder(Impl* impl) : Queue(impl) {}
    };

    // Made on the first call and never destroyed, so registration objects and
    // late users (static destructors included) can always reach it.
    static encoder_factory* get();

    // False, and nothing changes, when the name is taken.
    bool register_encoder(const std::string& name, creator_type creator) {
        return creators_.emplace(name, std::move(creator)).second;
    }

    // Null for a name that is not registered (names are case-sensitive). The
    // creator's errors pass through; nothing is kept on failure. The map is
    // read-only once static initialisation is over, so this takes no lock.
    boost::shared_ptr<Queue> create(const std::string& name, boost::shared_ptr<Settings> settings) const {
        const auto found = creators_.find(name);
        if (found == creators_.end())
            return boost::shared_ptr<Queue>();
        Impl* impl = found->second(settings);
        try {
            return boost::make_shared<concrete_encoder>(impl);
        } catch (...) {
            delete impl;
            throw;
        }
    }

    bool contains(const std::string& name) const { return creators_.count(name) != 0; }

    // The registered names, in byte-wise order.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : creators_)
            result.push_back(entry.first);
        return result;
    }

private:
    encoder_factory() = default;

    std::map<std::string, creator_type> creators_;
};

template <class Queue, class Impl, class Settings>
encoder_factory<Queue, Impl, Settings>* encoder_factory<Queue, Impl, Settings>::get() {
    // Function-local statics are initialised once even when several threads
    // arrive together; the factory itself is leaked on purpose.
    static encoder_factory* const factory = new encoder_factory();
    return factory;
}

// Creates a T, an implementation of the family's Impl, from the settings.
template <class T, class Impl>
struct CreateImpl_ {
    static Impl* create(const boost::shared_ptr<media_settings>& settings) { return new T(settings); }
};

// Registers T under `name` in the registry `Factory`. Only the first
// registration object of a class registers it: later ones, under any name, do
// nothing.
template <class T, class Factory>
class register_encoder {
public:
    explicit register_encoder(const std::string& name) {
        if (class_registered_++ == 0)
            Factory::get()->register_encoder(name, &CreateImpl_<T, typename Factory::impl_type>::create);
    }

private:
    static inline int class_registered_ = 0;
};

}  // namespace media
}  // namespace quillmark
