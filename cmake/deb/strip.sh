#!/bin/sh
# strip as Debian's dh_strip calls it for programs.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
