@echo off
echo Hello from Zelvan!
