// Simulated Tessel units that live on the virtual MIDI bus.
