#pragma once

// Something a layout-built object can carry and drive: played, stopped and released with it.
class IBehaviour {
public:
    virtual ~IBehaviour() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void dispose() = 0;
    virtual int getClassID() const = 0;
};
