#pragma once
// The options of a download: a tree of text values whose names are compared
// without regard to case, with "." between the levels ("proxy.port" is the
// child "port" of "proxy"). Numbers are written in decimal, booleans as
// "true"/"false" (read back from "1"/"0" as well).

#include <string>

#include <boost/property_tree/ptree.hpp>

namespace quillmark::http {

using OptionsTree =
    boost::property_tree::basic_ptree<std::string, std::string, boost::property_tree::detail::less_nocase<std::string>>;

}  // namespace quillmark::http
