#pragma once

#include "desk/kit/kit.hpp"
#include "prepare/tex_packages/tex_package.hpp"

namespace talvine::desk::studio {

/// One package in the library: what it is, a specimen, its switch and its actions.
class PackageCard : public kit::Surface {
public:
    struct Actions {
        std::function<void(bool)> setEnabled;
        kit::Action tryOut;
        kit::Action edit;
        kit::Action exportFile;
        kit::Action remove;
    };

    PackageCard(const prepare::TexPackage& package, const Actions& actions);

    void showEnabled(bool enabled);

private:
    kit::Switch* switch_;
};

}  // namespace talvine::desk::studio
