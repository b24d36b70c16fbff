/*
 * Measures how far a command reaches, so that a caller can cut it out of the prose around it.
 * commandEnd gets the number of arguments and then picks one of two readers: packageCommandEnd
 * insists on braced arguments, while standardCommandEnd also accepts bare tokens. When the
 * arguments are complete, both let scriptsEnd add the trailing scripts.
 */
#include "prepare/tex_packages/command_extent.hpp"

#include "prepare/tex/syntax.hpp"
#include "prepare/tex_packages/compiled_tex_packages.hpp"

namespace talvine::prepare {
namespace {

std::size_t packageCommandEnd(Utf16View text, std::size_t position, std::size_t count,
                              bool firstIsOptional) {
    if (firstIsOptional) {
        const auto option = tex::readTexArgument(text, position, tex::ArgumentForm::Optional);
        if (option) position = option->end;
        // The count includes the optional argument, present or not, so it must be at least 1 here.
        --count;
    }
    for (; count > 0; --count) {
        const auto argument = tex::readTexArgument(text, position);
        // A missing argument ends the command after the last one that could be read, without
        // scripts.
        if (!argument) return position;
        position = argument->end;
    }
    return scriptsEnd(text, position);
}

std::size_t standardCommandEnd(Utf16View text, std::size_t position, std::size_t count,
                               bool takesIndex) {
    if (const std::size_t next = skipWhile(text, position, isSpace);
        takesIndex && unitAt(text, next) == u'[') {
        position = tex::argumentEnd(text, next);
    }
    // Arguments may be single tokens: in "\frac12" the first ends at index 6 and the second at 7.
    for (; count > 0; --count) {
        const std::size_t start = skipWhile(text, position, isSpace);
        position = tex::argumentEnd(text, start);
        // Converting what follows a broken command piece by piece would garble it.
        if (position == start) return text.size();
    }
    while (unitAt(text, position) == u'{') {
        const std::size_t end = tex::argumentEnd(text, position);
        // An unclosed brace gives back the same index; without this check the loop would not end.
        if (end == position) break;
        position = end;
    }
    return scriptsEnd(text, position);
}

}  // namespace

std::size_t scriptsEnd(Utf16View text, std::size_t index) {
    // Each round takes one script: "_i^2" moves the index from 0 to 2 and then to 4. A mark with
    // nothing to attach to stays outside the command.
    while (isOneOf(unitAt(text, index), u"_^")) {
        const std::size_t end = tex::argumentEnd(text, index + 1);
        if (end == index + 1) break;
        index = end;
    }
    return index;
}

std::size_t argumentCount(Utf16View name, const CompiledTexPackages& packages) {
    // The packages are asked first, so a package that redefines a standard command also sets its
    // number of arguments.
    if (const auto arity = packages.commandArity(name)) return *arity;
    return tex::standardArgumentCount(name);
}

std::size_t commandEnd(Utf16View text, std::size_t start, Utf16View name,
                       const CompiledTexPackages& packages) {
    const std::size_t count = argumentCount(name, packages);
    return packages.findRule(name)
               ? packageCommandEnd(text, start, count, packages.hasOptionalArg(name))
               : standardCommandEnd(text, start, count, name == u"sqrt");
}

}  // namespace talvine::prepare
