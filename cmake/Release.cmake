# What tells one release from another, and where releases are published; see docs/releases.md.

set(TALVINE_BUILD_NUMBER 1 CACHE STRING "The build number of this version, from 1")

# Names under .invalid never resolve, so nobody can offer updates to a build that names no host.
set(TALVINE_CODE_HOST "code.talvine.invalid" CACHE STRING
    "The host of the project's source page and of its releases")
set(TALVINE_CODE_API_HOST "api.code.talvine.invalid" CACHE STRING "The host of the release feed")
set(TALVINE_ASSET_HOST "assets.code.talvine.invalid" CACHE STRING
    "A host to which release downloads may be redirected")
set(TALVINE_SECOND_ASSET_HOST "objects.code.talvine.invalid" CACHE STRING
    "The other host to which release downloads may be redirected")

set(TALVINE_REPOSITORY Brennock/Talvine)
