#!/usr/bin/env bash
# Fails when a program holds a dynamic initialiser of the project's own: a table or constant
# built at start rather than laid out as data. The C++ library's own initialisers, in a static
# program, come from its .cc files and are left alone.
#
#   tests/no_initialisers.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
    own=$(nm "$program" | awk '$3 ~ /^_GLOBAL__sub_I_/ && $3 !~ /\.cold$/ && $3 !~ /\.cc$/ { print $3 }')
    if [[ -n $own ]]; then
        echo "$program runs dynamic initialisers:"
        c++filt <<<"$own"
        status=1
    fi
done
exit "$status"
