# shellcheck shell=bash
# The page's part of continuous integration, for .ci/run to source from the top of the
# repository: `source web/ci.sh`, then `web_page` (a step of its own).
#
# web_page installs what the page needs where it is missing (Debian's emscripten, node-acorn
# for emcc and chromium for the browser test, without recommended packages; the machine's
# npm, or Debian's where there is none), installs the pinned puppeteer-core and axe-core with
# `npm ci`, builds the page (`cmake --workflow --preset web`, into build/web/site/) and the
# native program the test compares with (the release preset), runs the browser test and the
# benchmark of the answer (its native side from the bench preset, and from the bench preset
# without the table of jumps, the page's walk). The figures (page weight,
# navigation to the answer, a Solve click, the longest shuffle, WebAssembly against native)
# are printed, not checked.

web_packages=(emscripten node-acorn chromium)

# Debian's packages of the page (install_missing is .ci/run's). A node from elsewhere brings
# its own npm; Debian's would conflict with it.
web_install() {
    local npm=()
    command -v npm >/dev/null || npm=(npm)
    install_missing "${web_packages[@]}" "${npm[@]}"
}

web_page() {
    web_install &&
        (cd web && npm ci --no-audit --no-fund) &&
        cmake --workflow --preset web &&
        cmake --workflow --preset release &&
        (cd web && node --test --test-reporter=tap test/) &&
        cmake --preset bench >/dev/null && cmake --build --preset bench --target answer_bench &&
        cmake --preset bench -B build/bench-nojump -DSOLVE_JUMP_TABLE=OFF >/dev/null &&
        cmake --build build/bench-nojump --target answer_bench &&
        node web/bench/answer_bench.mjs
}
