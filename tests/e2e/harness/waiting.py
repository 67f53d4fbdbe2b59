"""Waiting with deadlines. Every wait in the harness names what it waits for and how long."""

from __future__ import annotations

import time


class Timeout(AssertionError):
    """A wait ran out: the thing waited for did not happen in time."""


POLL_INTERVAL_S = 0.02


def poll(check, timeout: float, what: str):
    """Calls check() until it returns something truthy and returns that; raises Timeout.

    For state that announces no event of its own (files other processes append to, window
    properties), checked at a short interval until the deadline.
    """
    deadline = time.monotonic() + timeout
    while True:
        found = check()
        if found:
            return found
        left = deadline - time.monotonic()
        if left <= 0:
            raise Timeout(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(min(POLL_INTERVAL_S, left))


def require(value, timeout: float, what: str):
    """Turns the None of a condition-variable wait into a Timeout."""
    if not value:
        raise Timeout(f"timed out after {timeout:.1f} s waiting for {what}")
    return value
