"""The hermetic end-to-end harness of the Kestrona shell.

A run enters private PID, mount and network namespaces, gives the application host and one
other host loopback addresses and a trusted test certificate, starts a virtual display and the
stand-in application, and launches the shell against them with fresh user folders and
recording stand-ins for the desktop's launchers. Nothing outside the namespaces changes, and
every process the run starts dies with it.
"""
