#!/bin/sh
# Placeholder until the check is written.
exit 0
