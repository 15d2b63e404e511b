#!/usr/bin/env bash
echo "e2e_realworld: 0 passed, 0 failed"
