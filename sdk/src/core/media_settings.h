#pragma once
// The media library's carrier of options: named text parameters, shared by
// reference, with typed reads and writes that convert on the way in and out.

#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include <boost/enable_shared_from_this.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>

namespace quillmark {

class media_settings;
class media_settings_impl;
typedef boost::shared_ptr<media_settings> media_settings_ptr;

namespace detail {

// Text to value by the rules of boost::lexical_cast; throws boost::bad_lexical_cast.
template <class T>
T settings_value_from_text(const std::string& text) {
    return boost::lexical_cast<T>(text);
}

// Doubles written with a decimal comma ("0,75") are read on a second try.
template <>
double settings_value_from_text<double>(const std::string& text);

}  // namespace detail

class media_settings : public boost::enable_shared_from_this<media_settings> {
public:
    typedef std::pair<const std::string, std::string> value_type;

    // Walks the parameters in byte-wise name order.
    class const_iterator {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef media_settings::value_type value_type;
        typedef std::ptrdiff_t difference_type;
        typedef const value_type* pointer;
        typedef const value_type& reference;

        const_iterator();
        const_iterator(const const_iterator& other);
        const_iterator& operator=(const const_iterator& other);
        ~const_iterator();

        reference operator*() const;
        pointer operator->() const;
        const_iterator& operator++();
        const_iterator operator++(int);
        bool operator==(const const_iterator& other) const;
        bool operator!=(const const_iterator& other) const;

        class Impl;

    private:
        friend class media_settings;
        explicit const_iterator(std::unique_ptr<Impl> impl);

        std::unique_ptr<Impl> impl_;
    };

    static media_settings_ptr create();
    // A copy of every parameter of `source`; a null source gives an empty set.
    static media_settings_ptr create(boost::shared_ptr<media_settings> source);
    template <class T>
    static media_settings_ptr create(const std::string& name, T value) {
        return create()->set_param<T>(name, value);
    }

    media_settings(const media_settings&) = delete;
    media_settings& operator=(const media_settings&) = delete;
    ~media_settings();

    // Absent and empty read the same here; exist() and get_param_optional() tell them apart.
    std::string get_param(const std::string& name) const;
    boost::optional<std::string> get_param_optional(const std::string& name) const;
    bool exist(const std::string& name) const;

    // The operations that change the set return it, so that calls can be chained.
    media_settings_ptr set_param(const std::string& name, const std::string& value);
    media_settings_ptr set_param(const std::string& name, const char* value);
    // Adds or overwrites every parameter of `other`; this set's other names stay.
    media_settings_ptr apply_from(const media_settings& other);
    media_settings_ptr apply_from(const boost::shared_ptr<media_settings>& other);

    media_settings_ptr duplicate() const;
    media_settings_ptr clone() const;

    const_iterator begin() const;
    const_iterator end() const;

    // An absent name reads as the empty text, which no numeric type accepts.
    template <class T>
    T get_param(const std::string& name) const {
        return detail::settings_value_from_text<T>(get_param(name));
    }

    // Falls back only for an absent or empty value; a text that does not convert throws.
    template <class T>
    T get_param_or(const std::string& name, T fallback) const {
        const std::string text = get_param(name);
        if (text.empty())
            return fallback;
        return detail::settings_value_from_text<T>(text);
    }

    template <class T>
    media_settings_ptr set_param(const std::string& name, T value) {
        return set_param(name, boost::lexical_cast<std::string>(value));
    }

private:
    media_settings();

    std::unique_ptr<media_settings_impl> impl_;
};

// "{"name":"value";...}" in name order, unescaped; meant for log texts only.
std::ostream& operator<<(std::ostream& stream, const media_settings& settings);

}  // namespace quillmark
