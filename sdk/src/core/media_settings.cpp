/*
 * Holds the named text parameters behind media_settings. media_settings forwards each read and
 * write to a media_settings_impl, which keeps them in a std::map, so names are unique and are
 * walked in byte order. const_iterator wraps a position in that map behind its own Impl. Copies
 * between sets go through apply_form, which overwrites names present in both sets and adds the
 * rest; duplicate, clone and create(source) all fill a fresh set that way. Only create constructs
 * a set, always inside a shared pointer, which set_param and apply_from need for shared_from_this.
 */
#include "core/media_settings.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace quillmark {

class media_settings_impl {
public:
    typedef std::map<std::string, std::string> params_t;

    explicit media_settings_impl(media_settings* owner) : owner_(owner) {}

    // A new name is inserted and an existing one has its value replaced, so a name is never stored
    // twice.
    void set_param(const std::string& name, const std::string& value) {
        auto found = params_.find(name);
        if (found == params_.end()) {
            params_.emplace(name, value);
            return;
        }
        // Copy first, so that a failed allocation leaves the old value in place.
        std::string copy(value);
        found->second.swap(copy);
    }

    std::string get_param(const std::string& name) const {
        auto found = params_.find(name);
        // An absent name yields an empty string, the same as a name set to "".
        return found == params_.end() ? std::string() : found->second;
    }

    // Unlike get_param, an absent name gives boost::none, while a name set to "" gives an engaged
    // empty string.
    boost::optional<std::string> get_param_optional(const std::string& name) const {
        auto found = params_.find(name);
        if (found == params_.end())
            return boost::none;
        return found->second;
    }

    bool exist(const std::string& name) const { return params_.find(name) != params_.end(); }

    // Names found only in this set keep their values, and for a name in both the other set's value
    // wins: {a:1, b:2} applied from {b:3, c:4} gives {a:1, b:3, c:4}.
    void apply_form(const media_settings_impl& other) {
        for (const auto& param : other.params_)
            set_param(param.first, param.second);
    }

    const params_t& params() const { return params_; }

private:
    params_t params_;
    media_settings* owner_;
};

class media_settings::const_iterator::Impl {
public:
    explicit Impl(media_settings_impl::params_t::const_iterator position) : position(position) {}

    media_settings_impl::params_t::const_iterator position;
};

namespace detail {

// A text the ordinary conversion rejects is retried with every comma turned into a dot. "0,75"
// then reads as 0.75, while "1,000.5" becomes "1.000.5" and throws boost::bad_lexical_cast.
template <>
double settings_value_from_text<double>(const std::string& text) {
    double value = 0.0;
    if (boost::conversion::try_lexical_convert(text, value))
        return value;
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    return boost::lexical_cast<double>(dotted);
}

}  // namespace detail

// The default position is a value-initialized map iterator that belongs to no set; it must be
// given a real position before it is dereferenced or advanced.
media_settings::const_iterator::const_iterator() : impl_(new Impl({})) {}

media_settings::const_iterator::const_iterator(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Each copy gets its own Impl holding the same map position, so advancing one copy never moves the
// other.
media_settings::const_iterator::const_iterator(const const_iterator& other)
    : impl_(new Impl(other.impl_->position)) {}

media_settings::const_iterator& media_settings::const_iterator::operator=(const const_iterator& other) {
    if (this != &other)
        impl_.reset(new Impl(other.impl_->position));
    return *this;
}

media_settings::const_iterator::~const_iterator() = default;

media_settings::const_iterator::reference media_settings::const_iterator::operator*() const {
    return *impl_->position;
}

media_settings::const_iterator::pointer media_settings::const_iterator::operator->() const {
    return &*impl_->position;
}

media_settings::const_iterator& media_settings::const_iterator::operator++() {
    ++impl_->position;
    return *this;
}

// Returns a copy taken before the step.
media_settings::const_iterator media_settings::const_iterator::operator++(int) {
    const_iterator before(*this);
    ++impl_->position;
    return before;
}

// Map positions are compared directly, so only iterators from the same set compare meaningfully.
bool media_settings::const_iterator::operator==(const const_iterator& other) const {
    return impl_->position == other.impl_->position;
}

bool media_settings::const_iterator::operator!=(const const_iterator& other) const {
    return !(*this == other);
}

media_settings::media_settings() : impl_(new media_settings_impl(this)) {}

media_settings::~media_settings() = default;

// The constructor is private, so every set lives in a shared pointer, which the setters rely on
// through shared_from_this.
media_settings_ptr media_settings::create() {
    return media_settings_ptr(new media_settings());
}

// The source's parameters are copied, not shared, so later changes to either set do not reach the
// other.
media_settings_ptr media_settings::create(boost::shared_ptr<media_settings> source) {
    media_settings_ptr settings = create();
    if (source)
        settings->impl_->apply_form(*source->impl_);
    return settings;
}

std::string media_settings::get_param(const std::string& name) const {
    return impl_->get_param(name);
}

boost::optional<std::string> media_settings::get_param_optional(const std::string& name) const {
    return impl_->get_param_optional(name);
}

bool media_settings::exist(const std::string& name) const {
    return impl_->exist(name);
}

media_settings_ptr media_settings::set_param(const std::string& name, const std::string& value) {
    impl_->set_param(name, value);
    // Returns a pointer that shares ownership with the caller's, so calls can be chained.
    return shared_from_this();
}

media_settings_ptr media_settings::set_param(const std::string& name, const char* value) {
    return set_param(name, std::string(value));
}

media_settings_ptr media_settings::apply_from(const media_settings& other) {
    impl_->apply_form(*other.impl_);
    return shared_from_this();
}

media_settings_ptr media_settings::apply_from(const boost::shared_ptr<media_settings>& other) {
    if (other)
        return apply_from(*other);
    return shared_from_this();
}

// Builds a new, separately owned set holding this set's parameters; clone gives the same result.
media_settings_ptr media_settings::duplicate() const {
    return create()->apply_from(*this);
}

media_settings_ptr media_settings::clone() const {
    return duplicate();
}

media_settings::const_iterator media_settings::begin() const {
    return const_iterator(std::unique_ptr<const_iterator::Impl>(new const_iterator::Impl(impl_->params().begin())));
}

media_settings::const_iterator media_settings::end() const {
    return const_iterator(std::unique_ptr<const_iterator::Impl>(new const_iterator::Impl(impl_->params().end())));
}

// Pairs are joined by ";" with no escaping. Names a and b with values 1 and 2 print as
// {"a":"1";"b":"2"}, and an empty set prints {}.
std::ostream& operator<<(std::ostream& stream, const media_settings& settings) {
    stream << '{';
    const char* separator = "";
    for (const auto& param : settings) {
        stream << separator << '"' << param.first << "\":\"" << param.second << '"';
        separator = ";";
    }
    return stream << '}';
}

}  // namespace quillmark
